// The clipboard service: the system clipboard as plain text.
//
// Windows receive an IClipboard by injection; the program uses the Qt implementation
// (platform/qt), tests a TFakeClipboard that keeps the text in memory.
#pragma once

#include <string>

namespace lodgera::platform {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's contents by a plain text (UTF-8).
    virtual void SetText(const std::string& text) = 0;
    // The clipboard's plain text; empty when it holds none.
    virtual std::string Text() const = 0;
};

}  // namespace lodgera::platform
