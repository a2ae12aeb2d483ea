// Rich text that could name outside things loads nothing: left alone, a Qt document reads any
// picture or style sheet its text names from the disk or a device (a named pipe blocks,
// /dev/zero never ends), and Qt's own resource providers are asked only after that.
#pragma once

class QString;
class QTextDocument;
class QVariant;

// What a document is given for a name it may not load: a transparent picture of one pixel.
// It must be a picture that is not null; for a null one Qt loads the name from the disk.
QVariant emptyResource();

// Before `html` goes into `document` (a label's, which lays itself out later): every
// picture, background and style sheet the text names is given emptyResource(), so none is
// looked for anywhere else.
void answerEveryResource(QTextDocument& document, const QString& html);
