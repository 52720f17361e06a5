// The predefined child controls "edit" and "button".
#pragma once

// Registers both classes; a second call changes nothing.
void RegisterControlClasses();
