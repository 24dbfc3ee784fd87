/*
 * Turns a text of FRAME NAME VALUE lines into a list of input events in frame order, and turns an
 * event back into such a line. Load reads the file and hands its text to Parse, which checks names
 * against the installed input table, so that table must be in place first. Parse goes on after a
 * bad line to gather further problems, but a script with any error yields no events.
 */
#include "platform/input/InputScript.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/core/NumberText.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Resources.h"
#include "platform/input/InputNames.h"

namespace engine {

InputScript InputScript::Load(const std::string& path) {
    std::string why;
    auto text = Resources::ReadFile(path, kMaxBytes, &why);
    if (!text) {
        InputScript s;
        s.errors_.push_back(path + ": cannot read the file: " + why);
        return s;
    }
    return Parse(*text, path);
}

InputScript InputScript::Parse(const std::string& text, const std::string& fileName) {
    InputScript s;
    FirstProblems problems;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    unsigned long long lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto error = [&](const std::string& message) { problems.Add(fileName + ":" + std::to_string(lineNo) + ": " + message); };
        auto quoted = [](const std::string& text) { return "\"" + Printable(text, 40) + "\""; };
        size_t hash = line.find('#');
        // Cuts from the first hash, even in the middle of a word. A line left empty is skipped but
        // still counted, so line numbers in messages match the file.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> parts;
        std::string word;
        while (fields >> word) parts.push_back(word);
        if (parts.empty()) continue;
        if (parts.size() != 3) {
            error("expected FRAME NAME VALUE, found " + std::to_string(parts.size()) + " field(s)");
            continue;
        }
        // Frame: a whole number from 1.
        const std::string& f = parts[0];
        // Eighteen digits always fit in an unsigned long long, so the conversion below cannot
        // overflow. Signs fail the digit test.
        bool digits = !f.empty() && f.size() <= 18;
        for (char c : f) digits = digits && c >= '0' && c <= '9';
        unsigned long long frame = digits ? std::strtoull(f.c_str(), nullptr, 10) : 0;
        if (!digits || frame == 0) {
            error("bad frame number " + quoted(f) + " (a whole number from 1)");
            continue;
        }
        // Equal frames are allowed, so several inputs can change in one frame. Only accepted lines
        // move lastFrame on, so a rejected line cannot make later ones fail.
        if (frame < lastFrame) {
            error("frame " + Printable(f, 40) + " comes after frame " + std::to_string(lastFrame) + " (frames must not go backwards)");
            continue;
        }
        const std::string& name = parts[1];
        // Tested before the table lookup, so "ui" always means an on-screen button, even if an
        // axis or button had that name.
        if (name == "ui") {
            bool word = true;
            // The cast matters: isalnum is undefined for negative char values, which bytes above
            // 127 can give.
            for (char c : parts[2]) word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
            if (!word) {
                error("bad button name " + quoted(parts[2]) + " (letters, digits and _)");
                continue;
            }
            if (!IsUiButtonName(parts[2])) {
                error("unknown button name " + quoted(parts[2]) + " (no screen has a button of that name)");
                continue;
            }
            lastFrame = frame;
            s.events_.push_back({frame, name, 0, false, parts[2]});
            continue;
        }
        // A name found in both lists counts as an axis.
        bool isAxis = InputAxisIndex(name) >= 0;
        if (!isAxis && InputButtonIndex(name) < 0) {
            error("unknown input name " + quoted(name));
            continue;
        }
        const std::string& v = parts[2];
        float value = 0;
        if (!ParseFiniteFloat(v, value)) {
            error("bad value " + quoted(v));
            continue;
        }
        if (isAxis && (value < -1 || value > 1)) {
            error("axis value " + Printable(v, 40) + " out of range -1..1");
            continue;
        }
        // Buttons have no middle state: 0.5 is valid for an axis but an error here.
        if (!isAxis && value != 0 && value != 1) {
            error("button value " + Printable(v, 40) + " must be 1 (press) or 0 (release)");
            continue;
        }
        lastFrame = frame;
        s.events_.push_back({frame, name, value, isAxis});
    }
    s.errors_ = problems.kept();
    if (std::string rest = problems.Rest(fileName, "error(s)"); !rest.empty()) s.errors_.push_back(rest);
    // All or nothing: one bad line drops the good events too, so a script never plays in part.
    if (!s.errors_.empty()) s.events_.clear();
    return s;
}

// A non-empty uiButton marks a UI event and is tested first, since its value field holds nothing
// of use. Frame 12 with button "Jump" held gives "12 Jump 1"; any non-zero button value is written
// as 1, the form Parse accepts.
std::string InputScript::FormatLine(const InputEvent& e) {
    if (!e.uiButton.empty()) return std::to_string(e.frame) + " ui " + e.uiButton;
    char value[32];
    if (e.isAxis)
        std::snprintf(value, sizeof value, "%.9g", static_cast<double>(e.value));  // reads back to the same float
    else
        std::snprintf(value, sizeof value, "%d", e.value != 0 ? 1 : 0);
    return std::to_string(e.frame) + " " + e.name + " " + value;
}

}  // namespace engine
