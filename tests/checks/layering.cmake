# The source folders include only downwards (see the README's layout); tests/checks/layering.py says
# which include goes the wrong way.
add_test(NAME layering_includes_follow_folder_order
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/checks/layering.py ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layering_check_self_test COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/checks/layering.py --self-test)
