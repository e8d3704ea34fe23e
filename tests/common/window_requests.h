#pragma once

// The mode a window was opened with, read from its request, as a short name the tests
// expect: "" for no request, else "menu", "area", "assist" or the takeover ("takeover_wa",
// "takeover_vers", "takeover_vtp_kw", "takeover_vtp_dw", "takeover_bew_kw", "takeover_bew_dw").

#include "core/window_mode.h"

#include <QString>
#include <QVariant>

namespace tv::test {

inline QString modeName(WindowMode mode) {
    switch (mode) {
    case WindowMode::Menu: return "menu";
    case WindowMode::Area: return "area";
    case WindowMode::Assistant: return "assist";
    case WindowMode::TakeoverElectionType: return "takeover_wa";
    case WindowMode::TakeoverAssembly: return "takeover_vers";
    case WindowMode::TakeoverTrustedPersonsList: return "takeover_vtp_kw";
    case WindowMode::TakeoverTrustedPersonsDirect: return "takeover_vtp_dw";
    case WindowMode::TakeoverCandidatesList: return "takeover_bew_kw";
    case WindowMode::TakeoverCandidatesDirect: return "takeover_bew_dw";
    }
    return "?";
}

inline QString modeName(const QVariant& request) {
    if (request.metaType() == QMetaType::fromType<WindowMode>())
        return modeName(request.value<WindowMode>());
    if (request.metaType() == QMetaType::fromType<CandidateRequest>())
        return modeName(request.value<CandidateRequest>().mode);
    if (request.metaType() == QMetaType::fromType<TakeoverRequest>())
        return modeName(request.value<TakeoverRequest>().what);
    return {};
}

} // namespace tv::test
