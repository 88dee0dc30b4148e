#pragma once
// Where the application's resource files are: the small part of the shell's resource bundle this area uses.

#include <QString>

#include <optional>

namespace vz {

class AppResourceLocating {
public:
    virtual ~AppResourceLocating() = default;
    // The file of a top-level resource by name and extension; nothing when it is missing.
    virtual std::optional<QString> urlForResource(const QString& name, const QString& extension) const = 0;
};

// A folder of resource files: by default <prefix>/share/vevozozu beside the program's bin folder.
class AppResourceDirectory final : public AppResourceLocating {
public:
    explicit AppResourceDirectory(QString root);
    static QString defaultRoot();
    std::optional<QString> urlForResource(const QString& name, const QString& extension) const override;

private:
    QString m_root;
};

} // namespace vz
