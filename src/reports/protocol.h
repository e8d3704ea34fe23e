#pragma once

// The handover protocols and the request of the protocol window TF_DRUCK_PROTOKOLL, which a
// handover opens after it wrote its file.

#include "store/query.h"

#include <memory>
#include <optional>

namespace tv {

// One template each: the list election's candidates of all areas or of one area (TVR and
// KORVINA), of the municipal module's workbook, and a direct election's.
enum class HandoverProtocol { AllAreas, OneArea, MunicipalList, Direct };

// The protocol of the handover just written, over the rows it wrote (its template's dataset
// "q_wvs_export_1"); without a protocol "JA" prints nothing.
struct ProtocolRequest {
    std::optional<HandoverProtocol> protocol;
    std::shared_ptr<const Query> rows;
};

} // namespace tv
