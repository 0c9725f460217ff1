// Placeholder translation unit so the layer library always has a source; the POSIX file system
// lives in posix_file_system.cpp of the settings work.
