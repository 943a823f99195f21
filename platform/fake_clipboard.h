// A clipboard for tests: holds the last text put on it and counts the writes.
#pragma once

#include "platform/clipboard.h"

namespace lodgera::platform {

class TFakeClipboard final : public IClipboard {
public:
    void SetText(const std::string& text) override {
        text_ = text;
        ++writes_;
    }
    std::string Text() const override { return text_; }
    int Writes() const { return writes_; }

private:
    std::string text_;
    int writes_ = 0;
};

}  // namespace lodgera::platform
