#pragma once

// A started data module on a fresh installation, with helpers to click the named buttons of
// a window and to read which controls are enabled.
#include "../common/data_root.h"

namespace tv::test {

class MasterDataTest : public DataRootTest {
protected:
    void addUser(const QString& name) {
        dm.t_user->append();
        dm.t_user->setText("user_name", name);
        dm.t_user->post();
    }
};

} // namespace tv::test
