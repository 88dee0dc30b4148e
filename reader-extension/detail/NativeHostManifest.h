#pragma once
// The files through which browsers find the host program: one JSON manifest per browser, naming the
// host, its absolute path and the one extension allowed to start it.

#include "shared-identity/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace vz::NativeHostManifest {

enum class Family { chromium, firefox };

nlohmann::json manifest(Family family, const QString& hostPath);
// "<host name>.json"
QString fileName();

struct Location {
    Family family;
    QString browserFolder;  // the browser's own configuration folder; it exists when the browser is set up
    QString manifestFolder; // where it looks for host manifests
};
// The per-user locations of the browsers the host knows, under the XDG configuration home and the home.
QList<Location> knownLocations(const QString& configHome, const QString& home);

// Writes the manifest into each known location whose browser folder exists. Returns the written files.
Result<QStringList, QString> install(const QString& hostPath, const QString& configHome, const QString& home);

// The folders where Firefox, Chromium and Chrome find the hosts installed for every user, with the
// package: /usr/lib/mozilla/native-messaging-hosts, /etc/chromium/… and /etc/opt/chrome/….
QList<Location> systemLocations();
// Writes the manifest into each system location below root (a staging folder for the package, "/" for
// the machine), its folders made as needed. Returns the written files.
Result<QStringList, QString> writeSystemManifests(const QString& hostPath, const QString& root);

} // namespace vz::NativeHostManifest
