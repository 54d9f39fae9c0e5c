/*
 * Derives a label's plain text and coloured runs from its mark-up on every call, without caching.
 */
#include "platform/Label.h"

namespace th {

std::string Label::PlainText() const { return RichText::PlainText(text); }

std::vector<RichTextSpan> Label::Spans() const { return RichText::Parse(text, color); }

}  // namespace th
