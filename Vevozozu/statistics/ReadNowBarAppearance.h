#pragma once
// The colours of a player theme as the statistics chart reads them: eleven roles, each a fixed sRGB colour
// or a token naming a system colour. The themes' table and the player's own use of it belong to the player
// views; these are the value types and the luminance rule they share.

namespace vz {

struct ReadNowBarColor {
    enum class Token {
        fixed,
        macOSAccent,
        systemPrimary,
        systemSecondary,
        systemRed,
        systemYellow,
        systemTeal,
        systemSurface
    };
    double red = 0;
    double green = 0;
    double blue = 0;
    Token token = Token::fixed;
    bool operator==(const ReadNowBarColor&) const = default;

    static constexpr ReadNowBarColor rgb(int r, int g, int b)
    {
        return {r / 255.0, g / 255.0, b / 255.0, Token::fixed};
    }
    static constexpr ReadNowBarColor system(Token token) { return {0, 0, 0, token}; }

    // WCAG 2.0 relative luminance of sRGB components in 0...1.
    static double relativeLuminance(double red, double green, double blue);
    // (lighter + 0.05) / (darker + 0.05) of two fixed colours.
    static double contrastRatio(const ReadNowBarColor& a, const ReadNowBarColor& b);
};

struct ReadNowBarAppearance {
    ReadNowBarColor barBackground;
    ReadNowBarColor protectedSurface;
    ReadNowBarColor primaryText;
    ReadNowBarColor secondaryText;
    ReadNowBarColor accent;
    ReadNowBarColor progress;
    ReadNowBarColor marker;
    ReadNowBarColor activeIndicator;
    ReadNowBarColor destructive;
    ReadNowBarColor warning;
    ReadNowBarColor progressStatus;
    bool operator==(const ReadNowBarAppearance&) const = default;
};

} // namespace vz
