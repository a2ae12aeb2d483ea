// Shows a read RTF document in a QTextDocument.
#pragma once

#include "info/RtfReader.h"

class QTextDocument;

// Replaces the document's content with the paragraphs and runs, formatted.
void fillTextDocument(QTextDocument& document, const RtfDocument& rtf);
