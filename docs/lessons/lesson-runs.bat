@echo off
rem What the lessons' .bat files share. Each calls it, from the folder of
rem the programs, as
rem   call lesson-runs.bat :NAME VALUES...
rem Cmd counts in whole numbers only: lengths here are counted in units of
rem 0.1 mm (1 m is 10000 units), and a quotient is worked out digit by digit.
if "%~1"=="" goto itself
goto %~1

:itself
echo lesson-runs.bat serves the lessons: double-click drag-or-no-drag.bat,
echo range-and-angle.bat or time-step.bat instead.
pause
exit /b 1

rem :start LESSON.bat: lesson_waits is set when the lesson was started by
rem a double click, as "cmd /c" with the lesson's name (then its window
rem closes when it ends); typed at a Command Prompt it is not.
:start
set "lesson_waits="
set "lesson_started=%cmdcmdline%"
if not defined lesson_started exit /b 0
set "lesson_started=%lesson_started:"=%"
call set "lesson_rest=%%lesson_started:%~2=%%"
if /i not "%lesson_started:/c=%"=="%lesson_started%" if /i not "%lesson_rest%"=="%lesson_started%" set "lesson_waits=yes"
exit /b 0

rem :end STATUS: waits for a key where :start said so, and ends with STATUS.
:end
if defined lesson_waits pause
exit /b %~2

rem :fly PROGRAM "LAUNCH" [KEPT]: one run of PROGRAM with the launch's
rem values, its myfile.txt renamed to KEPT only once the run succeeded.
rem Sets summary (where it landed, in the program's words: "lands at x = X
rem m after T s, highest y = H m") and landed_x (X). A run that fails shows
rem its message, names the run, and ends with its status.
:fly
set "fly_options=--summary"
if /i "%~2"=="dragtrace" set "fly_options=--summary --no-viewer"
set "fly_said=%TEMP%\lesson-run-%RANDOM%.txt"
echo %~3| %~2 %fly_options% >NUL 2>"%fly_said%"
set "fly_status=%errorlevel%"
if not "%fly_status%"=="0" (
  type "%fly_said%" 1>&2
  del "%fly_said%"
  echo Stopped: the %~2 run of %~3 failed ^(status %fly_status%^). 1>&2
  exit /b %fly_status%
)
set "summary="
rem The last line is the summary: "PROGRAM: LAUNCH: lands at ...".
for /f "usebackq tokens=3 delims=:" %%l in ("%fly_said%") do set "summary=%%l"
del "%fly_said%"
set "landed_x="
if defined summary set "summary=%summary:~1%"
if defined summary for /f "tokens=1-5" %%a in ("%summary%") do if "%%a %%b %%c %%d"=="lands at x =" set "landed_x=%%e"
if not defined landed_x (
  echo Stopped: the %~2 run of %~3 did not say where it landed. 1>&2
  exit /b 1
)
if not "%~4"=="" move /y myfile.txt "%~4" >NUL
if errorlevel 1 exit /b 1
exit /b 0

rem :units VARIABLE NUMBER [PLACES]: VARIABLE = NUMBER (as a program prints
rem it: 12.3456, -0.5, 1.5e-005) in units of 0.0001 (0.1 mm for metres), or
rem of 10 to the power -PLACES, rounded.
:units
set "units_text=%~3"
set "units_places=%~4"
if not defined units_places set "units_places=4"
set "units_sign="
if "%units_text:~0,1%"=="-" set "units_sign=-"
if defined units_sign set "units_text=%units_text:~1%"
set "units_exponent="
for /f "tokens=1,2 delims=eE" %%a in ("%units_text%") do (
  set "units_text=%%a"
  set "units_exponent=%%b"
)
if "%units_exponent:~0,1%"=="+" (
  echo Stopped: %~3 m is too long for this lesson's whole-number arithmetic. 1>&2
  exit /b 1
)
rem A number below 0.0001 (d.ddddde-00k): the digits moved k places right.
if defined units_exponent call :units_shift
set "units_fraction="
for /f "tokens=1,2 delims=." %%a in ("%units_text%") do (
  set "units_whole=%%a"
  set "units_fraction=%%b"
)
set "units_fraction=%units_fraction%000000000"
call set "units_digits=%units_whole%%%units_fraction:~0,%units_places%%%"
call set "units_round=%%units_fraction:~%units_places%,1%%"
:units_strip
if not "%units_digits:~0,1%"=="0" goto units_stripped
if "%units_digits%"=="0" goto units_stripped
set "units_digits=%units_digits:~1%"
goto units_strip
:units_stripped
set /a "%~2=units_digits"
if %units_round% GEQ 5 set /a "%~2+=1"
if defined units_sign set /a "%~2=-%~2"
exit /b 0

:units_shift
set "units_exponent=%units_exponent:~1%"
:units_shift_strip
if not "%units_exponent:~0,1%"=="0" goto units_shift_point
set "units_exponent=%units_exponent:~1%"
goto units_shift_strip
:units_shift_point
for /f "tokens=1,2 delims=." %%a in ("%units_text%") do set "units_text=0.%%a%%b"
:units_shift_digit
if %units_exponent% LEQ 1 exit /b 0
set "units_text=0.0%units_text:~2%"
set /a "units_exponent-=1"
goto units_shift_digit

rem :quotient VARIABLE NUMERATOR DENOMINATOR PLACES: VARIABLE = the
rem quotient's text, rounded to PLACES decimals (half away from zero).
:quotient
set /a "quotient_top=%~3, quotient_bottom=%~4, quotient_places=%~5, quotient_unit=1"
if %quotient_bottom% LEQ 0 (
  echo Stopped: %~3 / %~4 cannot be worked out. 1>&2
  exit /b 1
)
set "quotient_sign="
if %quotient_top% LSS 0 set "quotient_sign=-"
if defined quotient_sign set /a "quotient_top=-quotient_top"
set /a "quotient_value=quotient_top / quotient_bottom, quotient_rest=quotient_top %% quotient_bottom"
for /l %%i in (1,1,%quotient_places%) do call :quotient_digit
set /a "quotient_rest*=2"
if %quotient_rest% GEQ %quotient_bottom% set /a "quotient_value+=1"
if %quotient_value%==0 set "quotient_sign="
set /a "quotient_whole=quotient_value / quotient_unit, quotient_part=quotient_value %% quotient_unit + quotient_unit"
set "%~2=%quotient_sign%%quotient_whole%"
if %quotient_places% GTR 0 set "%~2=%quotient_sign%%quotient_whole%.%quotient_part:~1%"
exit /b 0

:quotient_digit
set /a "quotient_rest*=10, quotient_value=quotient_value * 10 + quotient_rest / quotient_bottom"
set /a "quotient_rest%%=quotient_bottom, quotient_unit*=10"
exit /b 0

rem :pad VARIABLE TEXT WIDTH: VARIABLE = TEXT with blanks after it, WIDTH
rem characters in all.
:pad
set "pad_text=%~3                                        "
call set "%~2=%%pad_text:~0,%~4%%"
exit /b 0
