// Records message boxes instead of showing them and answers confirmations from a queue,
// so no test ever waits on a modal box.
#pragma once

#include "platform/MessageService.h"

#include <deque>
#include <string>
#include <vector>

struct RecordedMessage {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool confirmation = false;
    bool yesNo = false; // asked with "&Ja" and "&Nein" only
};

class RecordingMessageService final : public MessageService {
public:
    void showMessage(const std::string& caption, const std::string& text, MessageIcon icon) override
    {
        messages.push_back({caption, text, icon, false});
    }

    ConfirmAnswer confirm(const std::string& caption, const std::string& text) override
    {
        messages.push_back({caption, text, MessageIcon::Question, true});
        if (answers.empty()) {
            return ConfirmAnswer::Closed;
        }
        const ConfirmAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Recorded like confirm, with yesNo set; an Ignore answered here is a test's mistake.
    ConfirmAnswer askYesNo(const std::string& caption, const std::string& text) override
    {
        const ConfirmAnswer answer = confirm(caption, text);
        messages.back().yesNo = true;
        return answer;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& message : messages) {
            result.push_back(message.text);
        }
        return result;
    }

    std::vector<RecordedMessage> messages;
    std::deque<ConfirmAnswer> answers;
};
