#include "entry/workbook/tests/workbook_fixture.h"
