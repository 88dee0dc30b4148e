#include "shared-identity/Result.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vz;

namespace {

using Listing = Result<QStringList, QString>;

Listing listing(bool ok)
{
    if (!ok)
        return fail(QStringLiteral("no folder"));
    // Built at run time, so the strings live on the heap and a dangling reference to them shows.
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << QStringLiteral("draft %1 of a list long enough to leave the small buffer").arg(i);
    return names;
}

// A temporary gives its value out by value: the loop and the reference below keep it alive.
static_assert(std::is_same_v<decltype(*listing(true)), QStringList>);
static_assert(std::is_same_v<decltype(listing(true).value()), QStringList>);
static_assert(std::is_same_v<decltype(*std::declval<Listing&>()), QStringList&>);

} // namespace

TEST(Result, ATemporarysValueOutlivesTheTemporaryInALoopAndInAReference)
{
    QStringList seen;
    for (const QString& name : *listing(true))
        seen << name;
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.back(), QStringLiteral("draft 2 of a list long enough to leave the small buffer"));

    const QStringList& held = listing(true).value();
    EXPECT_EQ(held.front(), QStringLiteral("draft 0 of a list long enough to leave the small buffer"));
}

TEST(Result, AFailureKeepsItsErrorAndAValueCanBeTakenOrReadInPlace)
{
    const Listing failed = listing(false);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), QStringLiteral("no folder"));
    EXPECT_EQ(failed.valueOr({QStringLiteral("fallback")}), QStringList{QStringLiteral("fallback")});

    Listing kept = listing(true);
    kept->append(QStringLiteral("added"));
    EXPECT_EQ(kept->size(), 4);
    const QStringList taken = std::move(kept).value();
    EXPECT_EQ(taken.back(), QStringLiteral("added"));
}
