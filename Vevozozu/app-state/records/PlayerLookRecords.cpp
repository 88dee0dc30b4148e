#include "Vevozozu/app-state/records/PlayerLookRecords.h"

namespace vz {

namespace {

// Titles in declaration order of the enumeration.
template <class E, size_t N> QString titleAt(E value, const std::array<const char16_t*, N>& titles)
{
    static_assert(N == RawValues<E>::names.size());
    const auto index = size_t(value);
    return index < N ? QString::fromUtf16(titles[index]) : QString();
}

} // namespace

QString title(MenuBarStatusIcon icon)
{
    return titleAt(icon, std::array{u"Waveform & Person", u"Waveform & Mic", u"Speaker Waves", u"Waveform",
                                    u"Book", u"Text Quote", u"Headphones"});
}

QString title(MenuBarStatusIconColor color)
{
    return titleAt(color, std::array{u"Follow Desktop", u"Blue", u"Purple", u"Pink", u"Red", u"Orange",
                                     u"Yellow", u"Green", u"Graphite", u"Dark Purple"});
}

QString title(ReadNowOverlayDefaultSize size)
{
    return titleAt(size, std::array{u"Diva Vazovud View", u"Mini Strip", u"Icon Pill"});
}

QString title(ReadNowOverlayExpansionMode mode)
{
    return titleAt(mode, std::array{u"Hover", u"Size Button"});
}

QString title(ReadNowOverlaySizeTransitionEffect effect)
{
    return titleAt(effect, std::array{u"Standard", u"Accent Pulse"});
}

QString title(ReadNowOverlayBarOutlineStyle style)
{
    return titleAt(style, std::array{u"Standard", u"Medium", u"Thick", u"Heavy", u"Quiet", u"None"});
}

QString title(ReadNowBarTheme theme)
{
    return titleAt(theme, std::array{u"Desktop Plain", u"Goth Mode \U0001F987", u"Plain Light", u"Plain Dark",
                                     u"Doduv\u2019s Theme", u"Hearth", u"Ocean \U0001F30A", u"Plum", u"Paper",
                                     u"Sepia ink", u"Pink bunny \U0001F407", u"Forest \U0001F332"});
}

QString title(ReadNowOuterStyle style)
{
    return titleAt(style, std::array{u"Plain", u"Sheen", u"Glass", u"Soft Glass", u"Soft Sheen", u"Satin"});
}

} // namespace vz
