// Return and Enter on a focused button press it, as Space does. Qt leaves that to the
// auto-default buttons of a dialog; a window without a default button and a tool button
// get it here.
#pragma once

class QAbstractButton;

void pressWithReturn(QAbstractButton& button);
