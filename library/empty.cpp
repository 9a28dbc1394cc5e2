// The shared library is made entirely of the tabplugins_code archive.
