#pragma once
// Where a test writes its files: a folder of the running test's own, inside
// the folder of this run of the test program (made under $TMPDIR, or /tmp,
// by mkdtemp), so that two checkouts testing at once, or two shards of one
// program, never write over each other's files. The run's folder is removed
// when the program ends with every test passed. When one failed it is kept:
// the folder of each failed test that wrote files is named in the output
// beside its failure, and the run's folder at the end. ZV_KEEP_TEST_FILES=1
// keeps it (and names it) after a run that passed, for a look at the
// pictures some tests save.

#include <filesystem>
#include <string>

namespace testsupport {

// The running test's folder, made (empty) on its first use in the test;
// outside a test, the run's folder.
std::filesystem::path testFolder();

// The path of the file NAME in the running test's folder.
std::filesystem::path testFile(const std::string& name);

// A new, empty folder inside the running test's folder, named from PREFIX:
// for a helper that a test may make more than once.
std::filesystem::path freshTestFolder(const std::string& prefix);

}  // namespace testsupport
