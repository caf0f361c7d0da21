#pragma once

#include <QString>

class QObject;

// The help page: rich text with the maker's site as its one link.
QString helpPageHtml();

// Opens a new help window (modeless, deletes itself when closed, never keeps the program
// running). A click on its link goes to linkReceiver's anchorClickedSlot(QUrl).
void openHelpWindow(QObject *linkReceiver);
