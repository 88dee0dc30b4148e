#pragma once
// The chrome's views (module Vevozozu.PlayerChrome, beside the player views it builds on).

class QQmlEngine;

namespace vz {

class ReadNowSystemAppearance;

// The chrome's own QML types (the themed popover's rules and window bridges); once per process.
void registerReadNowPlayerChromeQmlModule();

// Makes the chrome views and the player views usable in an engine; the themes follow `appearance`.
void installReadNowPlayerChromeViews(QQmlEngine& engine, ReadNowSystemAppearance* appearance);

} // namespace vz
