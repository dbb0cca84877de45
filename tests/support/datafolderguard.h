#pragma once

namespace testsupport {

// Makes every test fail that leaves a new or changed file in the build's DATA folder. Every test
// program reads that folder and many copy it while others run, so a test writes only into folders of
// its own (its scratch folder, a temporary program folder). Call once, after InitGoogleTest.
void guardBuildDataFolder();

} // namespace testsupport
