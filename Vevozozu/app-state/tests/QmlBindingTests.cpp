// A QML binding to a state property follows every change and is left alone by an equal assignment.

#include "AppStateFixture.h"

#include "Vevozozu/app-state/AppStateQml.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace vz::test {

// A view's stand-in: its properties are bound to the state, and it counts what the bindings write.
class BindingProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool paused READ paused WRITE setPaused)
public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        m_text = text;
        // Counts equal values as well, so a needless write by the binding would show up in the
        // test.
        ++writes;
    }
    bool paused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    int writes = 0;

private:
    QString m_text;
    bool m_paused = false;
};

namespace {

TEST_F(AppStateTest, AViewBindingFollowsTheStateThroughItsGroup)
{
    // QCoreApplication keeps a reference to argc, so argc is declared first and outlives it.
    int argc = 0;
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, nullptr);
    // Both registrations must come before the component is loaded, since the QML text imports and
    // uses these types.
    registerAppStateQmlTypes();
    qmlRegisterType<BindingProbe>("Vevozozu.Tests", 1, 0, "BindingProbe");

    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("appState"), &state());
    QQmlComponent component(&engine);
    component.setData("import Vevozozu.Tests 1.0\n"
                      "BindingProbe {\n"
                      "  text: appState.player.readNowOverlayText\n"
                      "  paused: appState.playback.isPlaybackPaused\n"
                      "}\n",
                      QUrl());
    // create() hands the object to its caller. Declared last, it is destroyed before the component
    // and the engine it depends on.
    std::unique_ptr<QObject> created(component.create());
    ASSERT_TRUE(created) << component.errorString().toStdString();
    auto* view = qobject_cast<BindingProbe*>(created.get());
    EXPECT_EQ(view->text(), QStringLiteral("Preparing audio..."));
    // Creating the view already wrote the initial text, so the count is taken as a baseline and
    // only the difference is checked.
    const int writes = view->writes;

    state().player().setReadNowOverlayText(QStringLiteral("Now reading"));
    EXPECT_EQ(view->text(), QStringLiteral("Now reading"));
    // The equal assignment must not reach the view: two calls, one write.
    state().player().setReadNowOverlayText(QStringLiteral("Now reading"));
    EXPECT_EQ(view->writes, writes + 1);

    state().playback().setIsPlaybackPaused(true);
    EXPECT_TRUE(view->paused());
}

// The views reach each group as a constant that no binding or script may replace.
TEST_F(AppStateTest, EveryGroupIsAReadOnlyConstantHoldingItsObject)
{
    const QMetaObject* meta = state().metaObject();
    // Starting at the offset skips what QObject declares, such as objectName, which is writable.
    // The assertion makes sure the loop has something to check.
    ASSERT_LT(meta->propertyOffset(), meta->propertyCount());
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        SCOPED_TRACE(property.name());
        EXPECT_TRUE(property.isConstant());
        EXPECT_FALSE(property.isWritable());
        // write() has to refuse and report false, so even a null pointer cannot replace a group.
        EXPECT_FALSE(property.write(&state(), QVariant::fromValue<QObject*>(nullptr)));
        const QVariant value = property.read(&state());
        // Fatal, because the next line reads the value as an object pointer.
        ASSERT_TRUE(value.metaType().flags() & QMetaType::PointerToQObject);
        EXPECT_NE(value.value<QObject*>(), nullptr);
    }
    // A non-null pointer could still be the wrong object, so two groups are compared with what
    // their C++ accessors return.
    EXPECT_EQ(state().property("player").value<QObject*>(), static_cast<QObject*>(&state().player()));
    EXPECT_EQ(state().property("look").value<QObject*>(), static_cast<QObject*>(&state().look()));
}

} // namespace
} // namespace vz::test

#include "QmlBindingTests.moc"
