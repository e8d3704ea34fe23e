#pragma once

#include "ui/record_editing.h"

namespace tv {

// "Straßenbestand - Orte": the places of the street directory.
class TF_STAMM_STR_ORTE : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_STAMM_STR_ORTE(Services services, QWidget* owner = nullptr);
};

} // namespace tv
