#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"

#include <gtest/gtest.h>

using namespace vz;

TEST(Smoke, Basic)
{
    SpeechTextNormalizer n;
    for (const char* s : {"$3.50", "12/25/2024", "9:30am-5:00pm", "-3.5%", "1920x1080", "+1 (555) 123-4567",
                          "See https://docs.test/a-b?x=1#top.", "mail first.last@mail.test now", "I have 5 apples and 1,234 pears in 2024."})
        std::printf("%s -> %s\n", s, qPrintable(n.normalize(QString::fromUtf8(s), u"en-US")));
}
