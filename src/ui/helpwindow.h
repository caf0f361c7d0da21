#pragma once

#include <QString>

class QTextBrowser;

// The help page: rich text with the maker's site as its one link.
QString helpPageHtml();

// Opens a new help window (modeless, deletes itself when closed, never keeps the program
// running) and returns its text browser, whose anchorClicked reports a click on the link.
QTextBrowser *openHelpWindow();
