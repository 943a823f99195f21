// The clipboard service on Qt: the application's system clipboard.
#pragma once

#include "platform/clipboard.h"

namespace lodgera::platform {

class TQtClipboard final : public IClipboard {
public:
    void SetText(const std::string& text) override;
    std::string Text() const override;
};

}  // namespace lodgera::platform
