// The version of the running widget library, which stands in for the common controls.
#pragma once

struct LibraryVersion {
    int major = -1; // -1 when the version cannot be read
    int minor = -1;
};

// Major and minor version of the Qt library loaded at run time (not the one compiled against).
LibraryVersion runningWidgetsVersion();
