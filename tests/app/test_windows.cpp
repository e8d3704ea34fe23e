#include "../common/data_root.h"

#include "app/U_haupt.h"
#include "app/windows.h"
#include "ui/help.h"
#include "ui/window_host.h"

#include <QDialog>

using namespace tv;
using namespace tv::test;

namespace {

class WindowRegistryTest : public DataRootTest {};

int helpContext(QWidget* window) { return window->property("helpContext").toInt(); }

// Every window the program can open carries a help context number whose topic exists, and
// so do the main window and the index.
TEST_F(WindowRegistryTest, EveryWindowHasAHelpTopic) {
    WindowRegistry registry;
    registerWindows(registry, services);
    const QStringList ids = registry.ids();
    ASSERT_GE(ids.size(), 20);
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        std::unique_ptr<QDialog> window(registry.create(id, nullptr));
        ASSERT_NE(window, nullptr);
        const int context = helpContext(window.get());
        EXPECT_GT(context, 0) << "no help context number";
        EXPECT_TRUE(helpTopicHtml(context).contains("<h1>")) << "no topic " << context;
    }
    TF_Haupt main(services);
    EXPECT_TRUE(helpTopicHtml(helpContext(&main)).contains("<h1>"));
    EXPECT_TRUE(helpTopicHtml(0).contains("<h1>"));
}

} // namespace
