#pragma once

// What a window is opened for, where that changes what it does. The opener passes it in the
// window's request (openWith); a window opened without a request is opened from the main
// menu.

#include <QString>

namespace tv {

enum class WindowMode {
    Menu,      // from the main menu: a list-election window starts on the type's first area
    Area,      // for the area the opener works on (its key in ctx_wb_pos)
    Assistant, // from the election-type window or the check, for a direct election
    // the takeovers of data from another election type, by what is copied
    TakeoverElectionType,
    TakeoverAssembly,
    TakeoverTrustedPersonsList,
    TakeoverTrustedPersonsDirect,
    TakeoverCandidatesList,
    TakeoverCandidatesDirect,
};

// The candidate window's request: what it is opened for, and the candidate it shows first
// (to put a finding of the check right), -1 for none.
struct CandidateRequest {
    WindowMode mode = WindowMode::Menu;
    qint64 candidateKey = -1;
};

// What a takeover chooser copies and where to: the target election type and, for the data
// of one area, the target area, each by number and by key (the target is made current again
// when the chooser closes).
struct TakeoverRequest {
    WindowMode what = WindowMode::TakeoverElectionType;
    QString typeNr = {};
    qint64 typeKey = -1;
    QString areaNr = {};
    qint64 areaKey = -1;
};

} // namespace tv
