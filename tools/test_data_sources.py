"""The data README names every npm package the data build installs, and the
version package-lock.json pins for each package the build asks for."""

import json
import os
import unittest

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


class DataSourcesNamedTest(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(DATA, "package-lock.json"), encoding="utf-8") as f:
            self.packages = json.load(f)["packages"]
        with open(os.path.join(DATA, "README.md"), encoding="utf-8") as f:
            self.readme = f.read()

    def test_every_installed_package_is_named(self):
        for key in self.packages:
            if key.startswith("node_modules/"):
                name = key[len("node_modules/"):]
                needle = "`%s`" % name
                self.assertTrue(needle in self.readme, "the data README does not name " + needle)

    def test_the_packages_asked_for_carry_their_pinned_version(self):
        for name in self.packages[""]["dependencies"]:
            version = self.packages["node_modules/" + name]["version"]
            needle = "`%s` %s" % (name, version)
            self.assertTrue(needle in self.readme, "the data README does not name " + needle)


if __name__ == "__main__":
    unittest.main()
