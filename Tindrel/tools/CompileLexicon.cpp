// Writes the prebuilt table of each English dictionary in a folder ("us_gold.json" →
// "us_gold.lexicon"), which the lexicon loads with one read instead of parsing the JSON.
//
//   vz-compile-lexicon <lexicon folder>

#include "Tindrel/DataResourcesUtil.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <nlohmann/json.hpp>

#include <cstdio>

using vz::tindrel::DataResourcesUtil;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vz-compile-lexicon <lexicon folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"}) {
        QFile source(folder.filePath(QString::fromLatin1(name)));
        if (!source.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "vz-compile-lexicon: cannot read %s\n", qPrintable(source.fileName()));
            ++failures;
            continue;
        }
        const QByteArray json = source.readAll();
        // A table vouches for its source's validity, so none is made from a file that is not an object.
        if (json.trimmed().left(1) != "{" || !nlohmann::json::accept(json.begin(), json.end())) {
            std::fprintf(stderr, "vz-compile-lexicon: %s is not a JSON object\n",
                         qPrintable(source.fileName()));
            ++failures;
            continue;
        }
        const QByteArray table = DataResourcesUtil::buildTable(json).bytes();
        QSaveFile out(DataResourcesUtil::prebuiltTablePath(source.fileName()));
        if (!out.open(QIODevice::WriteOnly) || out.write(table) != table.size() || !out.commit()) {
            std::fprintf(stderr, "vz-compile-lexicon: cannot write %s\n", qPrintable(out.fileName()));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
