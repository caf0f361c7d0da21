#pragma once

#include <QUrl>

#include <functional>

// Hands an http or https link to the desktop's default handler and returns at once, without
// looking at the outcome. Every other scheme (file:, mailto:, javascript:, ...) is refused.
// Returns whether the link was handed over.
bool openExternalLink(const QUrl &url);

// Receives the links that openExternalLink hands over; tests put their own here so that no
// browser starts. An empty handler brings back the desktop's.
using ExternalLinkHandler = std::function<void(const QUrl &url)>;
void setExternalLinkHandler(ExternalLinkHandler handler);
