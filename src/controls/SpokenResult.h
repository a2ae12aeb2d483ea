// A short message for a screen reader, such as a calculation's result: an object with the
// notification role that appears with the text, which screen readers speak as it shows.
#pragma once

#include <QString>

class QWidget;

// Whether a screen reader listens (or one is played, for the tests).
bool screenReaderListens();
void pretendScreenReaderListens(bool on);

// Tells the text through window's notice. Creates the notice the first time a screen reader
// is listening, and nothing while none is.
void speakToScreenReader(QWidget* window, const QString& text);
// The same whether or not a screen reader listens.
void showScreenReaderNotice(QWidget* window, const QString& text);

// Takes the notice away, so that the window's coming back does not tell it again.
void withdrawScreenReaderNotice(QWidget* window);

// The text window's notice shows; empty when none was made or it was withdrawn.
QString spokenText(const QWidget* window);
