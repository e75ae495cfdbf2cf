# The sources of the test programs that both the native build
# (tests/CMakeLists.txt) and the Windows build under Wine
# (tests/windows/CMakeLists.txt) make, written once for both.
#   quorvel_<program>_sources       run on the host and under Wine alike: the
#                                   *Test.cpp files, which hold the host to what
#                                   the system does
#   quorvel_<program>_host_sources  run on the host alone: the *HostTest.cpp
#                                   files, which drive the host's controls, and
#                                   the tests of what only the host has
# The Windows build adds the system's side of each fixture, the *System.cpp
# files of tests/windows/.

# quorvel_test_sources(<variable> <file>...): the files, named from tests/.
function(quorvel_test_sources variable)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/)
  set(${variable} ${ARGN} PARENT_SCOPE)
endfunction()

quorvel_test_sources(quorvel_world_tests_sources
  world/ObjectListTest.cpp
  world/ObjectListModelTest.cpp
  world/FramePassTest.cpp
  world/ItemBoxTest.cpp
  world/EnumerationTest.cpp)
set(quorvel_world_tests_host_sources "")

quorvel_test_sources(quorvel_display_tests_sources display/DisplayTest.cpp)
quorvel_test_sources(quorvel_display_tests_host_sources display/FPSTest.cpp display/DisplayHostTest.cpp)

quorvel_test_sources(quorvel_file_tests_sources files/FileApiTest.cpp files/SecureCrtTest.cpp)
quorvel_test_sources(quorvel_file_tests_host_sources
  files/FileApiHostTest.cpp
  files/FileApiProcessTest.cpp
  files/SecureCrtHostTest.cpp
  files/WideStringTest.cpp)

quorvel_test_sources(quorvel_ranking_tests_sources game/RankingTest.cpp)
quorvel_test_sources(quorvel_ranking_tests_host_sources game/TextsTest.cpp)

quorvel_test_sources(quorvel_graphics_tests_sources
  graphics/GraphicsTest.cpp
  graphics/BitmapFile.cpp
  graphics/GdiTest.cpp
  graphics/GdiTextTest.cpp
  graphics/BitmapLoadingTest.cpp
  graphics/SurfaceTest.cpp
  graphics/CanvasTest.cpp
  graphics/RotationTest.cpp
  graphics/FontFaceTest.cpp
  graphics/PngFile.cpp
  graphics/FrameGolden.cpp
  graphics/AlphaTest.cpp
  graphics/RotatedBlendTest.cpp
  graphics/PixelBlendTest.cpp)
quorvel_test_sources(quorvel_graphics_tests_host_sources
  graphics/GraphicsHost.cpp
  graphics/GdiHostTest.cpp
  graphics/BitmapLoadingHostTest.cpp
  graphics/SurfaceHostTest.cpp
  graphics/SpriteTest.cpp
  graphics/FontTest.cpp
  graphics/PngHostTest.cpp)

quorvel_test_sources(quorvel_input_tests_sources input/DirectInputTest.cpp
  input/WindowMessagesTest.cpp)
quorvel_test_sources(quorvel_input_tests_host_sources
  input/InputTest.cpp
  input/DirectInputHostTest.cpp
  input/WindowedInputTest.cpp
  input/MouseTest.cpp
  input/SystemMouseTest.cpp)

quorvel_test_sources(quorvel_gamepad_tests_sources input/GamepadsTest.cpp)
quorvel_test_sources(quorvel_gamepad_tests_host_sources input/GamepadsHostTest.cpp input/WindowedGamepadsTest.cpp)

quorvel_test_sources(quorvel_sound_tests_sources sound/DirectSoundTest.cpp)
quorvel_test_sources(quorvel_sound_tests_host_sources
  sound/SoundTest.cpp
  sound/DirectSoundHostTest.cpp
  sound/WindowedSoundTest.cpp
  sound/MusicTest.cpp
  sound/VorbisReference.cpp)
