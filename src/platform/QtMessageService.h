// Message boxes shown with QMessageBox, German buttons, owned by the active window.
#pragma once

#include "platform/MessageService.h"

class QtMessageService final : public MessageService {
public:
    void showMessage(const std::string& caption, const std::string& text,
                     MessageIcon icon) override;
    ConfirmAnswer confirm(const std::string& caption, const std::string& text) override;
    ConfirmAnswer askYesNo(const std::string& caption, const std::string& text) override;
};
