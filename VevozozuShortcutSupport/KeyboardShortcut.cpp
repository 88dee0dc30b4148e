#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyCatalog.h"

#include <limits>

namespace vz {

KeyboardShortcutModifierSet::KeyboardShortcutModifierSet(
    std::initializer_list<KeyboardShortcutModifierSet> members)
{
    for (KeyboardShortcutModifierSet member : members)
        m_rawValue |= member.m_rawValue;
}

QString KeyboardShortcutModifierSet::symbol() const
{
    switch (m_rawValue) {
    case 1:
        return QStringLiteral("\u2318");
    case 2:
        return QStringLiteral("\u2325");
    case 4:
        return QStringLiteral("\u2303");
    case 8:
        return QStringLiteral("\u21E7");
    default:
        return {};
    }
}

QString KeyboardShortcutModifierSet::name() const
{
    // The keys as they are labelled on this desktop's keyboards.
    switch (m_rawValue) {
    case 1:
        return QStringLiteral("Super");
    case 2:
        return QStringLiteral("Alt");
    case 4:
        return QStringLiteral("Control");
    case 8:
        return QStringLiteral("Shift");
    default:
        return {};
    }
}

QString KeyboardShortcutModifierSet::identityName() const
{
    switch (m_rawValue) {
    case 1:
        return QStringLiteral("command");
    case 2:
        return QStringLiteral("option");
    case 4:
        return QStringLiteral("control");
    case 8:
        return QStringLiteral("shift");
    default:
        return {};
    }
}

std::optional<quint8> KeyboardShortcut::resolvedFunctionKeyNumber() const
{
    if (functionKeyNumber && *functionKeyNumber >= 13 && *functionKeyNumber <= 24)
        return functionKeyNumber;
    if (!keyCode)
        return std::nullopt;
    return KeyboardShortcutKeyCatalog::functionKeyNumber(*keyCode);
}

KeyboardShortcutValidationResult KeyboardShortcut::validation() const
{
    return KeyboardShortcutValidation::validate(*this);
}

bool KeyboardShortcut::isRegistrable() const
{
    return keyCode.has_value() && !validation().isInvalid();
}

quint32 KeyboardShortcut::carbonModifiers() const
{
    quint32 mask = 0;
    if (modifiers.contains(ModifierSet::command))
        mask += 0x100;
    if (modifiers.contains(ModifierSet::control))
        mask += 0x1000;
    if (modifiers.contains(ModifierSet::option))
        mask += 0x800;
    if (modifiers.contains(ModifierSet::shift))
        mask += 0x200;
    return mask;
}

QString KeyboardShortcut::keyDisplayName() const
{
    if (functionKeyNumber && *functionKeyNumber >= 13 && *functionKeyNumber <= 24)
        return u'F' + QString::number(*functionKeyNumber);
    if (!keyCode)
        return {};
    if (const auto number = KeyboardShortcutKeyCatalog::functionKeyNumber(*keyCode))
        return u'F' + QString::number(*number);
    if (const auto definition = KeyboardShortcutKeyCatalog::definition(*keyCode))
        return definition->displayName;
    return QStringLiteral("Key ") + QString::number(*keyCode);
}

QString KeyboardShortcut::displayText() const
{
    if (!keyCode)
        return QStringLiteral("None");
    QString text;
    for (ModifierSet member : ModifierSet::displayOrder) {
        if (modifiers.contains(member))
            text += member.symbol();
    }
    return text + keyDisplayName();
}

QList<KeyboardShortcutKeycap> KeyboardShortcut::keycaps() const
{
    QList<KeyboardShortcutKeycap> caps;
    if (!keyCode)
        return caps;
    for (ModifierSet member : ModifierSet::displayOrder) {
        if (!modifiers.contains(member))
            continue;
        caps.append({QStringLiteral("modifier-") + member.identityName(), member.symbol(), member.name(),
                     KeyboardShortcutKeycapWidth::modifier, member.name()});
    }
    const QString name = keyDisplayName();
    auto width = KeyboardShortcutKeycapWidth::standard;
    if (name == u"Space") {
        width = KeyboardShortcutKeycapWidth::wide;
    } else if (const auto definition = KeyboardShortcutKeyCatalog::definition(*keyCode);
               definition && definition->kind == KeyboardShortcutKeyKind::special && name.size() > 2) {
        width = KeyboardShortcutKeycapWidth::wide;
    }
    caps.append({QStringLiteral("key-") + QString::number(*keyCode), name, std::nullopt, width, name});
    return caps;
}

nlohmann::ordered_json KeyboardShortcut::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (keyCode)
        json["keyCode"] = *keyCode;
    json["modifiers"] = modifiers.rawValue();
    if (functionKeyNumber)
        json["functionKeyNumber"] = *functionKeyNumber;
    return json;
}

namespace {

// An unsigned integer of at most `maximum`; null or a missing key is absent.
Result<std::optional<quint64>, ShortcutDecodingError> unsignedField(const nlohmann::ordered_json& object,
                                                                    const char* key, quint64 maximum)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::optional<quint64>();
    const bool wholeNonNegative =
        found->is_number_unsigned() || (found->is_number_integer() && found->get<qint64>() >= 0);
    if (!wholeNonNegative)
        return fail(
            ShortcutDecodingError{QStringLiteral("The shortcut's \"%1\" is not a non-negative whole number.")
                                      .arg(QLatin1String(key))});
    const quint64 value = found->get<quint64>();
    if (value > maximum)
        return fail(ShortcutDecodingError{
            QStringLiteral("The shortcut's \"%1\" is out of range.").arg(QLatin1String(key))});
    return std::optional<quint64>(value);
}

} // namespace

Result<KeyboardShortcut, ShortcutDecodingError> KeyboardShortcut::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return fail(ShortcutDecodingError{QStringLiteral("A shortcut is not a JSON object.")});
    auto keyCode = unsignedField(json, "keyCode", std::numeric_limits<quint32>::max());
    if (!keyCode)
        return fail(keyCode.error());
    auto modifiers = unsignedField(json, "modifiers", std::numeric_limits<quint8>::max());
    if (!modifiers)
        return fail(modifiers.error());
    if (!*modifiers)
        return fail(ShortcutDecodingError{QStringLiteral("The shortcut has no \"modifiers\".")});
    if (**modifiers > ModifierSet::supportedBits)
        return fail(
            ShortcutDecodingError{QStringLiteral("Shortcut modifier set contains unsupported flags.")});
    auto functionKey = unsignedField(json, "functionKeyNumber", std::numeric_limits<quint8>::max());
    if (!functionKey)
        return fail(functionKey.error());

    KeyboardShortcut shortcut;
    if (*keyCode)
        shortcut.keyCode = quint32(**keyCode);
    shortcut.modifiers = ModifierSet(quint8(**modifiers));
    if (*functionKey)
        shortcut.functionKeyNumber = quint8(**functionKey);
    return shortcut;
}

size_t qHash(const KeyboardShortcut& shortcut, size_t seed) noexcept
{
    return qHashMulti(seed, shortcut.keyCode.has_value(), shortcut.keyCode.value_or(0),
                      shortcut.modifiers.rawValue(), shortcut.functionKeyNumber.has_value(),
                      shortcut.functionKeyNumber.value_or(0));
}

} // namespace vz
