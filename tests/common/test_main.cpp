// The main() of every test program: a QApplication on the offscreen platform, settings and
// standard paths in test mode and a home directory of its own, so no test touches the
// user's real configuration or documents folder.
// --tv-file=NAME runs only the tests defined in the source file NAME (one CTest entry each).
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// The gtest filter naming every test of the file, or empty when it holds none.
std::string filterForFile(const std::string& file) {
    std::string filter;
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const ::testing::TestInfo* info = suite->GetTestInfo(t);
            const std::string path = info->file();
            if (path == file || (path.size() > file.size() && path.ends_with("/" + file)))
                filter += (filter.empty() ? "" : ":") + std::string(suite->name()) + "." + info->name();
        }
    }
    return filter;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The documents directory follows the home directory, also in test mode.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessavon-Test"));
    QApplication::setApplicationName(QStringLiteral("tessavon-p-test"));
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tv-file=", 10) != 0)
            continue;
        const std::string file = argv[i] + 10;
        const std::string filter = filterForFile(file);
        if (filter.empty()) {
            std::cerr << "no tests in " << file << "\n";
            return 1;
        }
        // The second run on PostgreSQL leaves out the tests that name their engine: the first
        // run has done both of theirs.
        GTEST_FLAG_SET(filter, qEnvironmentVariable("TV_TEST_ENGINE") == QLatin1String("postgresql")
                                   ? filter + "-*/SQLite:*/PostgreSQL"
                                   : filter);
    }
    return RUN_ALL_TESTS();
}
