// The HTML text control as a screen reader sees it: a label with its text and its links.
#pragma once

// Installs the factory once; it creates nothing until a screen reader asks for a control.
void installHTMLStaticTextAccessibility();
