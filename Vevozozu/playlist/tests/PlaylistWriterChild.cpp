// The writer that the kill test ends at a random moment: reorders the Playlist in a loop (the last item
// to the front) and reports each committed reorder on its own line.

#include "Vevozozu/playlist/SQLitePlaylistStore.h"

#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    vz::SQLitePlaylistStore store(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    auto snapshot = store.loadSnapshot();
    if (!snapshot) {
        std::fprintf(stderr, "%s\n", qPrintable(snapshot.error().description()));
        return 1;
    }
    QList<QUuid> ids;
    for (const auto& item : snapshot->items)
        ids.append(item.id());
    for (long long done = 1;; ++done) {
        ids.prepend(ids.takeLast());
        const auto result = store.reorderItems(ids);
        if (!result) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error().description()));
            return 1;
        }
        std::printf("%lld\n", done);
        std::fflush(stdout);
    }
}
