# The longest tests (seconds on two cores, the longer of the two builds), so that
# ctest starts them first and the short ones fill the other cores around them
# instead of one long test running on alone at the end. ctest keeps its own
# record once a tree has run its tests; this is for a fresh tree. A name that is
# no longer a test is passed over.
set(wrench_test_costs
  WindowTicks.ThreeFramesASecondInTheWindowPlayTheHeadlessGame 94
  ProgramTest.KilledNinetySecondsIntoAGameLosesAtMostTheLastMinute 90
  RenderScreenshot.DrawsLitShapesAShadowAndHudText 50
  LowFrameRateInputTest.InTheWindowEscapeAndQuitWithinOneFrameQuit 49
  ProgramScreenshot.TestSceneShowsLitModelsAndHudText 44
  CarelessProgram.ABrokenPromiseIsNamedAndTheRunFails 44
  Building1Drivers.EveryZonesDriversPayAndNeverWalkThroughAnything 31
  CarelessProgram.CarelessPlayGetsThroughTheFirstBuildingsLessonsInMostSeeds 29
  RunFingerprintTest.FiveMinutesOfBuilding1AtFullLoadEndAsRecorded 27
  RunFingerprintSavingTest.SavingEveryMinuteLeavesTheRunAsRecorded 23
  ZonesForAnHour.EveryZoneOfTheFirstGarageKeepsServingCars 19
  AutoplayProgram.WithTheSecondBuildingAffordableItGoesThereAndRepairs 16
  CarelessProgram.BundlesAndSuitcasesStayOnTheFloor 16
  AdPacingProgramTest.AQuarterHourOfANewGameKeepsTheCapsAndTheGamesSchedule 14
  ZonesForAnHour.EveryZoneOfTheTuningShopKeepsServingCars 12
  AutoplayProgram.FromANewGameItFinishesTheFirstGaragesTutorial 10)
while(wrench_test_costs)
  list(POP_FRONT wrench_test_costs name cost)
  set_tests_properties(${name} PROPERTIES COST ${cost})
endwhile()
