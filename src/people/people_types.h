#pragma once
// The component types of people/ that content names. The program's start-up
// calls this before any scene loads (app/start_up.h); a type left out
// here is unknown to the scene loader.

void RegisterPeopleTypes();
