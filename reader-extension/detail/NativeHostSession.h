#pragma once
// The host's conversation with a browser: frames in on one stream, one reply frame out for each, until
// the browser closes the input. A frame that breaks off, or announces more than the bridge accepts, is
// answered with its error and ends the conversation, since the stream cannot be read in step after it.

#include "browser-bridge/BrowserArticleRecords.h"

#include <QByteArrayView>
#include <functional>
#include <istream>
#include <ostream>

namespace vz {

using NativeHostMessageHandler = std::function<BrowserArticleNativeResponse(QByteArrayView payload)>;

// 0 when the input ended between frames or the output was closed; 1 when a frame was broken.
int runNativeHostSession(std::istream& in, std::ostream& out, const NativeHostMessageHandler& handle);

} // namespace vz
