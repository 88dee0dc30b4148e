import QtQuick

// Asks whether playback is to be stopped: "Cancel" (Escape) and "Stop Playback" (Return).
ReadNowOverlayMessageView {
    id: confirmation
    objectName: "readNowStopConfirmation"
    signal stop()
    signal cancel()
    tone: "destructive"
    actions: [{ title: "Cancel", role: "cancel" }, { title: "Stop Playback", role: "destructive" }]
    onTriggered: (index) => index === 0 ? confirmation.cancel() : confirmation.stop()
}
