#pragma once
// Scripted input: a text file, one event per line "FRAME NAME VALUE".
//   FRAME  engine frame number (the first frame is 1) at whose start the event takes effect
//   NAME   an axis or a button of the installed input table (the game's: "Horizontal", "Jump", ...)
//   VALUE  axis value in -1..1, or 1 (press) / 0 (release) for a button
// or "FRAME ui NAME": at the start of that frame, press the on-screen button NAME as a tap would
// (a name of the installed table's buttons, IsUiButtonName).
// '#' starts a comment; blank lines are fine. Frames never go backwards.
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct InputEvent {
    InputEvent() = default;
    InputEvent(unsigned long long f, std::string n, float v, bool axis, std::string button = {})
        : frame(f), name(std::move(n)), value(v), isAxis(axis), uiButton(std::move(button)) {}

    unsigned long long frame = 0;
    std::string name;
    float value = 0;
    bool isAxis = false;
    std::string uiButton;  // "FRAME ui NAME" lines: the button's name
    bool operator==(const InputEvent&) const = default;
};

class InputScript {
public:
    // Larger files are refused unread (a recording of a million frames is far smaller).
    static constexpr size_t kMaxBytes = 32u << 20;

    // Errors read "FILE:LINE: message" (the first few, then one line with the count of the rest);
    // a script with any error holds no events.
    static InputScript Load(const std::string& path);
    static InputScript Parse(const std::string& text, const std::string& fileName);

    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<InputEvent>& events() const { return events_; }
    unsigned long long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

    // One line in this format (values written so they read back exactly).
    static std::string FormatLine(const InputEvent& e);

private:
    std::vector<InputEvent> events_;
    std::vector<std::string> errors_;
};

}  // namespace engine
