#pragma once
// Small building blocks for the report tests: data, elements, bands, and the
// texts of rendered pages.

#include "reports/engine/memory_provider.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/report_model.h"

#include "../common/qt_gtest.h"

#include <QTemporaryDir>

namespace fixtures {

using namespace tv::report;

// Candidates "Name 001" … with first names, towns and list positions.
void addCandidates(MemoryDataProvider& data, int count, const QString& area = QStringLiteral("1"));

Element label(const QString& text, double x, double y, double w = 40, double h = 5);
Element field(const QString& ref, double x, double y, double w = 40, double h = 5);
Element text(const QString& templ, double x, double y, double w = 80, double h = 5);
Band band(BandType type, double height, QList<Element> elements = {}, const QString& dataset = {});

// The texts of a page (or of all pages) in the order they are printed.
QStringList pageTexts(const RenderedReport& r, int page);
QStringList allTexts(const RenderedReport& r);
// The page (0-based) on which a text stands first, or -1.
int pageOf(const RenderedReport& r, const QString& text);
// The item of a text on a page, or null.
const PageItem* itemOf(const RenderedReport& r, int page, const QString& text);

// A letter over t_bew as the benchmark and the export tests use it.
Report letterReport();

} // namespace fixtures
