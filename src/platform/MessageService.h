// Message boxes and the confirmation dialog behind one interface, so tests can record them.
#pragma once

#include <string>

enum class MessageIcon { None, Information, Warning, Error, Question };

// The answers of the confirmation dialog with "&Ja", "&Nein" and "&Ignorieren".
enum class ConfirmAnswer { Yes, No, Ignore, Closed };

class MessageService {
public:
    virtual ~MessageService() = default;
    // A modal box with one "OK" button; returns when the user has closed it.
    virtual void showMessage(const std::string& caption, const std::string& text,
                             MessageIcon icon) = 0;
    // The modal question with "&Ja" (default), "&Nein" and "&Ignorieren" in this order,
    // centred on the screen. Esc and the close box answer Closed, which goes on like "&Ja".
    virtual ConfirmAnswer confirm(const std::string& caption, const std::string& text) = 0;
    // The same question with "&Ja" (default) and "&Nein" only, where ignoring means nothing.
    // Esc and the close box answer Closed, which callers take as "&Nein".
    virtual ConfirmAnswer askYesNo(const std::string& caption, const std::string& text) = 0;
};
