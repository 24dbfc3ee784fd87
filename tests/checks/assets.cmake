add_test(NAME assets_reproducible COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/generate_assets.py --check)
