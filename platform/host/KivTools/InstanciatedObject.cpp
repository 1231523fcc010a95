#include <KivTools/InstanciatedObject.h>

void DeleteMe(CInstanciatedObject* object) { delete object; }
