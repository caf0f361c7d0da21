/*
 * Tells notices from other paragraphs by their opening tag alone, and parses only notices as HTML.
 */
#include "frontend/paneparagraph.h"

#include <QTextDocumentFragment>

namespace paneparagraph {

bool isNotice(const QString &paragraph)
{
    return paragraph.startsWith(QLatin1String("<strong>"));
}

QString plainText(const QString &paragraph)
{
    return isNotice(paragraph) ? QTextDocumentFragment::fromHtml(paragraph).toPlainText() : paragraph;
}

} // namespace paneparagraph
