// Every game operation the substitute host implements, listed once: name,
// hash, result kind and the kinds of its argument slots. The host's table
// and the declarations of the implementations (ops_*.cpp) are both made from
// this list. It is kept apart from the plug-in's own table on purpose: the
// host checks the plug-in's hashes and slot counts against it.
#pragma once

// X(name, hash, result kind, (argument kinds...))
#define KORVANE_HOST_OPERATIONS(X)                                                                 \
    X(EntityExists, 0x7239B21A38F536BAULL, Bool, (Handle))                                         \
    X(GetEntityPosition, 0x3FEF770D40960D5AULL, Vec3, (Handle, Bool))                              \
    X(GetEntityHeading, 0xE83D4F9BA2A38914ULL, Float, (Handle))                                    \
    X(GetEntityHeightAboveGround, 0x1DD55701034110E5ULL, Float, (Handle))                          \
    X(GetEntityModel, 0x9F47B058362C84B5ULL, Hash, (Handle))                                       \
    X(GetEntitySpeed, 0xD5037BA82E12416FULL, Float, (Handle))                                      \
    X(GetEntityVelocity, 0x4805D2B1D8CF94A9ULL, Vec3, (Handle))                                    \
    X(SetEntityVelocity, 0x1C99BB7B6E96D16FULL, None, (Handle, Float, Float, Float))               \
    X(IsEntityOnScreen, 0xE659E47AF827484BULL, Bool, (Handle))                                     \
    X(IsEntityDead, 0x5F9532F3B5CC2551ULL, Bool, (Handle, Bool))                                   \
    X(IsEntityAPed, 0x524AC5ECEA15343EULL, Bool, (Handle))                                         \
    X(IsEntityAVehicle, 0x6AC7003FA6E5575EULL, Bool, (Handle))                                     \
    X(HasClearLineOfSight, 0xFCDFF7B72D23A1ACULL, Bool, (Handle, Handle, Int))                     \
    X(HasEntityBeenDamagedByAnyVehicle, 0xDFD5033FDBA0A9C8ULL, Bool, (Handle))                     \
    X(HasEntityBeenDamagedByAnyPed, 0x605F5A140F202491ULL, Bool, (Handle))                         \
    X(DeleteEntity, 0xAE3CBE5BF394C9C9ULL, None, (HandleRef))                                      \
    X(SetEntityNoLongerNeeded, 0xB736A491E64A32CFULL, None, (HandleRef))                           \
    X(SetEntityRecordsCollisions, 0x0A50A1EEDAD01E65ULL, None, (Handle, Bool))                     \
    X(HasControlOfEntity, 0x01BF60A500E28887ULL, Bool, (Handle))                                   \
    X(RequestControlOfEntity, 0xB69317BF5E782347ULL, Bool, (Handle))                               \
    X(GetPlayerPed, 0xD80958FC74E988A6ULL, Handle, ())                                             \
    X(SetPedNoLongerNeeded, 0x2595DD4236549CE3ULL, None, (HandleRef))                              \
    X(DeletePed, 0x9614299DCB53E54BULL, None, (HandleRef))                                         \
    X(IsPedHuman, 0xB980061DA992779DULL, Bool, (Handle))                                           \
    X(IsPedDeadOrDying, 0x3317DEDB88C95038ULL, Bool, (Handle, Bool))                               \
    X(IsPedInAnyVehicle, 0x997ABD671D25CA0BULL, Bool, (Handle, Bool))                              \
    X(GetVehiclePedIsUsing, 0x6094AD011A2EA87DULL, Handle, (Handle))                               \
    X(IsPedInAnyPlane, 0x5FFF4CFC74D8FB80ULL, Bool, (Handle))                                      \
    X(IsPedInAnyHeli, 0x298B91AE825E5705ULL, Bool, (Handle))                                       \
    X(IsPedInAnyPoliceVehicle, 0x0BD04E29640C9C12ULL, Bool, (Handle))                              \
    X(IsPedFleeing, 0xBBCCE00B381F8482ULL, Bool, (Handle))                                         \
    X(IsPedFalling, 0xFB92A102F1C4DFA3ULL, Bool, (Handle))                                         \
    X(IsPedRagdoll, 0x47E4E977581C5B55ULL, Bool, (Handle))                                         \
    X(IsPedInCombat, 0x4859F1FC66A6278EULL, Bool, (Handle, Handle))                                \
    X(IsPedOnSpecificVehicle, 0xEC5F66E459AF3BB2ULL, Bool, (Handle, Handle))                       \
    X(GetPedType, 0xFF059E1E4C01E63CULL, Int, (Handle))                                            \
    X(GetPedParachuteState, 0x79CFD9827CC979B6ULL, Int, (Handle))                                  \
    X(GetPedMaxHealth, 0x4700A416E8324EF3ULL, Int, (Handle))                                       \
    X(SetPedMaxHealth, 0xF5F6378C4F3419D3ULL, None, (Handle, Int))                                 \
    X(SetPedCanRagdoll, 0xB128377056A54E2AULL, None, (Handle, Bool))                               \
    X(SetPedRandomComponentVariation, 0xC8A9481A01E63C28ULL, None, (Handle, Bool))                 \
    X(SetPedRandomProps, 0xC44AA05345C992C6ULL, None, (Handle))                                    \
    X(GiveDelayedWeaponToPed, 0xB282DC6EBD803C75ULL, None, (Handle, Hash, Int, Bool))              \
    X(SetCurrentPedVehicleWeapon, 0x75C55983C2C39DAAULL, Bool, (Handle, Hash))                     \
    X(SetPedRelationshipGroupHash, 0xC80A74AC829DDD92ULL, None, (Handle, Hash))                    \
    X(SetBlockingOfNonTemporaryEvents, 0x90D2156198831D69ULL, None, (Handle, Bool))                \
    X(SetPedFleeAttributes, 0x70A2D1137C8ED7C9ULL, None, (Handle, Int, Bool))                      \
    X(SetPedCombatAttributes, 0x9F7794730795E019ULL, None, (Handle, Int, Bool))                    \
    X(SetPedKeepTask, 0x971D38760FBC02EFULL, None, (Handle, Bool))                                 \
    X(CanCreateRandomPed, 0x3E8349C08E4B82E4ULL, Bool, (Bool))                                     \
    X(CreateRandomPed, 0xB4AC7D0CF06BFE8FULL, Handle, (Float, Float, Float))                       \
    X(CreateRandomPedAsDriver, 0x9B62392B474F44A0ULL, Handle, (Handle, Bool))                      \
    X(CreatePedInsideVehicle, 0x7DD959874C1FD534ULL, Handle, (Handle, Int, Hash, Int, Bool, Bool)) \
    X(GetSafeCoordForPed, 0xB61C8E878A4199CAULL, Bool, (Float, Float, Float, Bool, Vec3Out, Int))  \
    X(ClearPedTasks, 0xE1EF3C1216AFF2CDULL, None, (Handle))                                        \
    X(ClearPedSecondaryTask, 0x176CECF6F920D707ULL, None, (Handle))                                \
    X(ClearPedTasksImmediately, 0xAAA34F8A7CB32098ULL, None, (Handle))                             \
    X(TaskWarpPedIntoVehicle, 0x9A7D091411C5F684ULL, None, (Handle, Handle, Int))                  \
    X(TaskVehicleDriveWander, 0x480142959D337D00ULL, None, (Handle, Handle, Float, Int))           \
    X(TaskHeliMission, 0xDAD029E187A2BEB4ULL, None,                                                \
      (Handle, Handle, Handle, Handle, Float, Float, Float, Int, Float, Float, Float, Int, Int,    \
       Float, Int))                                                                                \
    X(TaskPlaneMission, 0x23703CD154E83B88ULL, None,                                               \
      (Handle, Handle, Handle, Handle, Float, Float, Float, Int, Float, Float, Float, Float,       \
       Float, Bool))                                                                               \
    X(TaskPlaneChase, 0x2D2386F273FF7A25ULL, None, (Handle, Handle, Float, Float, Float))          \
    X(TaskHeliChase, 0xAC83B1DB38D0ADA0ULL, None, (Handle, Handle, Float, Float, Float))           \
    X(TaskCombatPed, 0xF166E48407BAC484ULL, None, (Handle, Handle, Int, Int))                      \
    X(TaskParachuteToTarget, 0xB33E291AFA6BD03AULL, None, (Handle, Float, Float, Float))           \
    X(GetPlayersLastVehicle, 0xB6997A7EB3F5C8C0ULL, Handle, ())                                    \
    X(CreateVehicle, 0xAF35D0D2583051B0ULL, Handle,                                                \
      (Hash, Float, Float, Float, Float, Bool, Bool, Bool))                                        \
    X(SetVehicleNoLongerNeeded, 0x629BFA74418D6239ULL, None, (HandleRef))                          \
    X(DeleteVehicle, 0xEA386986E786A54FULL, None, (HandleRef))                                     \
    X(GetPedInVehicleSeat, 0xBB40DD2270B65366ULL, Handle, (Handle, Int, Bool))                     \
    X(IsVehicleSeatFree, 0x22AC59A870E6A669ULL, Bool, (Handle, Int, Bool))                         \
    X(GetVehicleNumberOfPassengers, 0x24CB2137731FFE89ULL, Int, (Handle, Bool, Bool))              \
    X(GetVehicleModelNumberOfSeats, 0x2AD93716F184EDA4ULL, Int, (Hash))                            \
    X(IsVehicleDriveable, 0x4C241E39B23DF959ULL, Bool, (Handle, Bool))                             \
    X(IsVehicleAttachedToTrailer, 0xE7CF3C4F9F489F0CULL, Bool, (Handle))                           \
    X(DoesVehicleHaveWeapons, 0x25ECB9F8017D98E0ULL, Bool, (Handle))                               \
    X(SetVehicleShootAtTarget, 0x74CD9A9327A282EAULL, Bool, (Handle, Handle, Float, Float, Float)) \
    X(SetVehicleNumberPlateText, 0x95A88F0B409CDA47ULL, None, (Handle, String))                    \
    X(GetVehicleNumberPlateText, 0x7CE1CCB9B293020EULL, String, (Handle))                          \
    X(SetVehicleEngineOn, 0x2497C4717C8B881EULL, None, (Handle, Bool, Bool, Bool))                 \
    X(SetVehicleForwardSpeed, 0xAB54A438726D25D5ULL, None, (Handle, Float))                        \
    X(SetVehicleOnGroundProperly, 0x49733E92263139D1ULL, Bool, (Handle, Float))                    \
    X(SetHeliBladesFullSpeed, 0xA178472EBB8AE60DULL, None, (Handle))                               \
    X(ControlLandingGear, 0xCFC8BE9A5E1FE575ULL, None, (Handle, Int))                              \
    X(GetRandomVehicleInSphere, 0x386F6CE5BAF6091CULL, Handle,                                     \
      (Float, Float, Float, Float, Hash, Int))                                                     \
    X(GetPedNearbyVehicles, 0xCFF869CBFA210D82ULL, Int, (Handle, VehicleBuffer))                   \
    X(GetDisplayNameFromVehicleModel, 0xB215AAC32D25D019ULL, String, (Hash))                       \
    X(GetHashKey, 0xD24D37CC275948CCULL, Hash, (String))                                           \
    X(IsModelValid, 0xC0296A2EDF545E92ULL, Bool, (Hash))                                           \
    X(IsModelAVehicle, 0x19AAC8F07BFEC53EULL, Bool, (Hash))                                        \
    X(RequestModel, 0x963D27A58DF860ACULL, None, (Hash))                                           \
    X(HasModelLoaded, 0x98A4EB5D89A0C952ULL, Bool, (Hash))                                         \
    X(SetModelAsNoLongerNeeded, 0xE532F5D78798DAABULL, None, (Hash))                               \
    X(GetNumberOfStreamingRequests, 0x4060057271CEBC89ULL, Int, ())                                \
    X(SetVehicleModelIsSuppressed, 0x0FC2D89AC25A5814ULL, None, (Hash, Bool))                      \
    X(IsThisModelAPlane, 0xA0948AB42D7BA0DEULL, Bool, (Hash))                                      \
    X(IsThisModelAHeli, 0xDCE4334788AF94EAULL, Bool, (Hash))                                       \
    X(IsThisModelACar, 0x7F6DB52EEFC96DF8ULL, Bool, (Hash))                                        \
    X(IsThisModelABike, 0xB50C0B0CEDC6CE84ULL, Bool, (Hash))                                       \
    X(IsThisModelAQuadbike, 0x39DAC362EE65FA28ULL, Bool, (Hash))                                   \
    X(ApplyPassStartOption, 0x6E0C692677008888ULL, None, (Int))                                    \
    X(SetCreateRandomCops, 0x102E68B2024D536DULL, None, (Bool))                                    \
    X(RemoveScenarioBlockingAreas, 0xD37401D78A929A49ULL, None, ())                                \
    X(SetAllVehicleGeneratorsActive, 0x34AD89078831A4BCULL, None, ())                              \
    X(SetAllLowPriorityVehicleGeneratorsActive, 0x608207E7A8FB787CULL, None, (Bool))               \
    X(ApplyPlayerAreaOption, 0x28157D43CF600981ULL, Int, (Handle, Int, Int, Int, Int))             \
    X(SetScenarioPedDensityMultiplierThisFrame, 0x7A556143A1C03898ULL, None, (Float, Float))       \
    X(SetPedDensityMultiplierThisFrame, 0x95E3D6257B166CF2ULL, None, (Float))                      \
    X(SetVehiclePopulationBudget, 0xCB9E1EB3BE2AF4E9ULL, None, (Int))                              \
    X(SetPedPopulationBudget, 0x8C95333CFC3340F3ULL, None, (Int))                                  \
    X(SetVehicleDensityMultiplierThisFrame, 0x245A6883D966D537ULL, None, (Float))                  \
    X(SetRandomVehicleDensityMultiplierThisFrame, 0xB3B3359379FE77D3ULL, None, (Float))            \
    X(PopulateNow, 0x7472BB270D7B4F3EULL, None, ())                                                \
    X(GetNthClosestVehicleNodeWithHeading, 0x80CA6A8B6C094CC4ULL, Bool,                            \
      (Float, Float, Float, Int, Vec3Out, FloatOut, IntOut, Int, Float, Float))                    \
    X(IsPointOnRoad, 0x125BF4ABFC536B09ULL, Bool, (Float, Float, Float, Handle))                   \
    X(IsSphereVisible, 0xE33D59DA70B58FDFULL, Bool, (Float, Float, Float, Float))                  \
    X(GetDistanceBetweenCoords, 0xF1B760881820C952ULL, Float,                                      \
      (Float, Float, Float, Float, Float, Float, Bool))                                            \
    X(GetGameplayCamPosition, 0x14D6F5678D8F1B37ULL, Vec3, ())                                     \
    X(GetGameplayCamRotation, 0x837765A25378F0BBULL, Vec3, (Int))                                  \
    X(StartShapeTestRay, 0x377906D8A31E5586ULL, Int,                                               \
      (Float, Float, Float, Float, Float, Float, Int, Handle, Int))                                \
    X(GetShapeTestResult, 0x3D87450E15D98694ULL, Int, (Int, BoolOut, Vec3Out, Vec3Out, HandleOut)) \
    X(SetTextFont, 0x66E0276CC5F6B9DAULL, None, (Int))                                             \
    X(SetTextScale, 0x07C837F9A01C34C9ULL, None, (Float, Float))                                   \
    X(SetTextColour, 0xBE6B23FFA53FB442ULL, None, (Int, Int, Int, Int))                            \
    X(SetTextWrap, 0x63145D9C883A1A70ULL, None, (Float, Float))                                    \
    X(SetTextCentre, 0xC02F4DBFB51D988BULL, None, (Bool))                                          \
    X(SetTextDropShadow, 0x465C84BC39F1C351ULL, None, (Int, Int, Int, Int, Int))                   \
    X(SetTextEdge, 0x441603240D202FA6ULL, None, (Int, Int, Int, Int, Int))                         \
    X(BeginTextEntry, 0x25FBB336DF1804CBULL, None, (String))                                       \
    X(AddTextComponentString, 0x6C188BE134E074AAULL, None, (String))                               \
    X(DrawText, 0xCD015E5BB0D96A57ULL, None, (Float, Float, Int))                                  \
    X(DrawLine, 0x6B7256074AE34680ULL, None,                                                       \
      (Float, Float, Float, Float, Float, Float, Int, Int, Int, Int))                              \
    X(GetRandomIntInRange, 0xD53343AA4FB7DD28ULL, Int, (Int, Int))                                 \
    X(GetTimerA, 0x83666F9FB8FEBD4BULL, Int, ())                                                   \
    X(SetTimerA, 0xC1B1E9A034A63A62ULL, None, (Int))
