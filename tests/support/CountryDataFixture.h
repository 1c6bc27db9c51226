// The trimmed real country list of tests/support/data (see its README for
// the attribution), its cty.csv, the entity lines made from that, and a
// hand-made call-area list, copied into a folder a test owns.
#pragma once

#include <QString>

namespace testsupport {

// tests/support/data joined with a file name.
QString FixtureFile(const QString& name);

// Copies cty.dat, dxccentity.dat and (when asked) cty_wt_mod.dat into the
// folder, creating it. False when a copy fails.
bool CopyCountryFixture(const QString& folder, bool withCallAreas = true);

} // namespace testsupport
