// The suite's build data: version 5.003-016, shown as "%d.%03d-%03d".
#pragma once
#define KORVAN_VERSION_MAJOR 5
#define KORVAN_VERSION_MINOR 3
#define KORVAN_VERSION_BUILD 16
#define KORVAN_VERSION_TEXT "5.003-016"
#define KORVAN_PUBLISHER "VXL"
