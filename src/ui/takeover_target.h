#pragma once

namespace tv {

// A window that can start a takeover of data from another election type. The takeover
// chooser is opened with the target window as its owner; after copying it leaves the new
// record in the shared tables and tells the target to show it.
class TakeoverTarget {
public:
    virtual ~TakeoverTarget() = default;

    // A record was copied into the window's table, posted and made current: show it as an
    // existing record, with "Neu" and "Übernahme" off and "Ändern" and "Löschen" on.
    virtual void showTakenOverRecord() = 0;

    // A new entry was opened in the window's table and filled from the source, not posted:
    // show it as after "Neu", with the copied values in the boxes.
    virtual void showTakenOverEntry() {}
};

} // namespace tv
