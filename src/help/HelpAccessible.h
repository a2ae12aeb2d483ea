// The help window as a screen reader sees it: a window named by its title, and the page as
// a document named by the page's title, with pictures read as their words and links that
// a screen reader can press.
#pragma once

class QTextBrowser;

// Installs the factory once; it creates nothing until a screen reader asks for the window.
void installHelpAccessibility();

// Another page is shown: its name and its links change, and a page that has the keyboard
// is read anew.
void noteHelpPageChanged(QTextBrowser* page);
